#include "JuceAAX_GUI.h"

#include "JuceAAX_Processor.h"

namespace AAXClasses
{
    JuceAAX_GUI::~JuceAAX_GUI()
    {
        Uninitialize();
    }

    AAX_IEffectGUI* JuceAAX_GUI::Create()
    {
        return new JuceAAX_GUI();
    }

    AAX_Result JuceAAX_GUI::Initialize (AAX_IEffectParameters* parameters)
    {
        auto* instance = dynamic_cast<JuceAAX_Processor*> (parameters);

        if (instance == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        Uninitialize();

        // One editor per instance: a second GUI object must not share it.
        auto& processor = instance->getPluginInstance();

        if (processor.getActiveEditor() != nullptr)
            return AAX_ERROR_NULL_OBJECT;

        editor.reset (processor.createEditorIfNeeded());

        return editor != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
    }

    AAX_Result JuceAAX_GUI::Uninitialize()
    {
        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            // As every plug-in client does: the processor forgets its editor first.
            editor->processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        return AAX_SUCCESS;
    }

    AAX_Result JuceAAX_GUI::SetViewContainer (void* nativeParent)
    {
        if (editor == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        if (nativeParent == nullptr)
        {
            editor->removeFromDesktop();
            return AAX_SUCCESS;
        }

        editor->setVisible (true);
        editor->addToDesktop (0, nativeParent);
        return AAX_SUCCESS;
    }

    AAX_Result JuceAAX_GUI::GetViewSize (float* width, float* height) const
    {
        if (editor == nullptr || width == nullptr || height == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        *width = (float) editor->getWidth();
        *height = (float) editor->getHeight();
        return AAX_SUCCESS;
    }
}
