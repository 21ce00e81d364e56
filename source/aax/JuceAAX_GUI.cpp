#include "JuceAAX_GUI.h"

#include "JuceAAX_Processor.h"

namespace AAXClasses
{
    JuceAAX_GUI::~JuceAAX_GUI()
    {
        JuceAAX_GUI::Uninitialize();
    }

    AAX_IEffectGUI* JuceAAX_GUI::Create()
    {
        return new JuceAAX_GUI();
    }

    AAX_Result JuceAAX_GUI::Initialize (IACFUnknown* controller)
    {
        // A repeated initialisation first lets go of what the last one took:
        // the kit's base would otherwise overwrite its controller objects.
        JuceAAX_GUI::Uninitialize();

        const auto result = AAX_CEffectGUI::Initialize (controller);

        if (result != AAX_SUCCESS)
            return result;

        return editor != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
    }

    AAX_Result JuceAAX_GUI::Uninitialize()
    {
        // The editor goes before the GUI lets go of the instance.
        deleteEditor();
        return AAX_CEffectGUI::Uninitialize();
    }

    void JuceAAX_GUI::CreateViewContents()
    {
        // Only an instance of this library carries a processor.
        auto* instance = dynamic_cast<JuceAAX_Processor*> (GetEffectParameters());

        if (instance == nullptr)
            return;

        // One editor per instance: a second GUI object must not share it.
        auto& processor = instance->getPluginInstance();

        if (processor.getActiveEditor() != nullptr)
            return;

        editor.reset (processor.createEditorIfNeeded());
    }

    void JuceAAX_GUI::CreateViewContainer()
    {
        if (editor == nullptr)
            return;

        if (auto* nativeParent = GetViewContainerPtr())
        {
            editor->setVisible (true);
            editor->addToDesktop (0, nativeParent);
        }
    }

    void JuceAAX_GUI::DeleteViewContainer()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    void JuceAAX_GUI::deleteEditor()
    {
        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            // As every plug-in client does: the processor forgets its editor first.
            editor->processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    AAX_Result JuceAAX_GUI::GetViewSize (AAX_Point* size) const
    {
        if (editor == nullptr || size == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        size->horz = (float) editor->getWidth();
        size->vert = (float) editor->getHeight();
        return AAX_SUCCESS;
    }
}
