#include "AaxLibrary.h"
#include "HostedInstance.h"
#include "TestViewContainer.h"

#include <AAX_GUITypes.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <utility>
#include <thread>

namespace
{
    AcfReference<AAX_IACFEffectGUI> createGUI()
    {
        return createThrough<AAX_IACFEffectGUI> (kAAX_ProcPtrID_Create_EffectGUI, IID_IAAXEffectGUIV1);
    }
}

TEST (AaxEditor, MadeThroughProcedureOneAtItsOwnSizeAndDeletedCleanly)
{
    const auto canUnload = AaxLibrary::get().function<ACFCANUNLOADNOWTYPE> ("ACFCanUnloadNow");

    {
        HostedInstance instance (AAX_eStemFormat_Stereo);
        ASSERT_EQ (instance.initialised(), AAX_SUCCESS);

        auto gui = createGUI();
        ASSERT_NE (gui, nullptr);

        AAX_Point size (0.0f, 0.0f);
        EXPECT_EQ (gui->GetViewSize (&size), AAX_ERROR_NULL_OBJECT);

        ASSERT_EQ (gui->Initialize (instance.controller.unknown()), AAX_SUCCESS);
        ASSERT_EQ (gui->GetViewSize (&size), AAX_SUCCESS);
        EXPECT_EQ (size.horz, 780.0f);
        EXPECT_EQ (size.vert, 500.0f);

        // Closed and opened again, with audio running in between.
        EXPECT_EQ (gui->Uninitialize(), AAX_SUCCESS);
        ASSERT_EQ (gui->Initialize (instance.controller.unknown()), AAX_SUCCESS);
        const auto input = testSignal (2, 1);
        EXPECT_NE (instance.run (input, false), input);
        EXPECT_EQ (gui->Uninitialize(), AAX_SUCCESS);
        gui.reset();

        // The deleted editor let go of the instance: a new GUI object gets a new one.
        auto next = createGUI();
        ASSERT_NE (next, nullptr);
        ASSERT_EQ (next->Initialize (instance.controller.unknown()), AAX_SUCCESS);
        ASSERT_EQ (next->GetViewSize (&size), AAX_SUCCESS);
        EXPECT_EQ (size.horz, 780.0f);
        EXPECT_EQ (size.vert, 500.0f);
        EXPECT_EQ (next->Uninitialize(), AAX_SUCCESS);
    }

    EXPECT_EQ (canUnload (nullptr), ACF_OK);
}

TEST (AaxEditor, ControllerWithoutAnInstanceOfThisLibraryGetsNoView)
{
    TestController stranger ((AAX_CSampleRate) hostSampleRate, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
    auto gui = createGUI();
    ASSERT_NE (gui, nullptr);

    // The framework accepts the controller but builds no view for it.
    EXPECT_EQ (gui->Initialize (stranger.unknown()), AAX_SUCCESS);
    AAX_Point size (0.0f, 0.0f);
    EXPECT_EQ (gui->GetViewSize (&size), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (gui->Uninitialize(), AAX_SUCCESS);
}

// The framework puts its view into the host's window only for the container
// types of Windows (HWND) and macOS (NSView). On Linux an HWND-typed
// container whose pointer is an X11 window takes the view's window as its
// child; under any other type the view stays out of the window. (Nothing in
// the library runs the framework's message loop here, so that child window
// is never drawn.)
TEST (AaxEditor, ViewGoesIntoAnHwndTypedX11WindowOnlyAndLeavesIt)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "needs an X display";

    // X errors are the host's to handle, as in any host: without a window
    // manager the server refuses some of the view's window properties.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const auto hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, hostWindow);
    XSync (display, False);

    // Children of the host's window, once the plug-in's requests have reached the server.
    const auto children = [&]
    {
        XSync (display, False);
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        XQueryTree (display, hostWindow, &root, &parent, &list, &count);

        if (list != nullptr)
            XFree (list);

        return count;
    };

    // The size of the host window's first child.
    const auto childSize = [&]
    {
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        XQueryTree (display, hostWindow, &root, &parent, &list, &count);
        XWindowAttributes attributes {};

        if (count > 0)
            XGetWindowAttributes (display, list[0], &attributes);

        if (list != nullptr)
            XFree (list);

        return std::make_pair (attributes.width, attributes.height);
    };

    const auto waitForChildren = [&] (unsigned int wanted)
    {
        for (int attempt = 0; attempt < 100 && children() != wanted; ++attempt)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        return children();
    };

    {
        HostedInstance instance (AAX_eStemFormat_Stereo);
        ASSERT_EQ (instance.initialised(), AAX_SUCCESS);
        auto gui = createGUI();
        ASSERT_NE (gui, nullptr);
        ASSERT_EQ (gui->Initialize (instance.controller.unknown()), AAX_SUCCESS);

        TestViewContainer untyped (reinterpret_cast<void*> (hostWindow), AAX_eViewContainer_Type_NULL);
        EXPECT_EQ (gui->SetViewContainer (untyped.unknown()), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (1), 0u);
        EXPECT_EQ (gui->SetViewContainer (nullptr), AAX_SUCCESS);

        TestViewContainer window (reinterpret_cast<void*> (hostWindow), AAX_eViewContainer_Type_HWND);
        EXPECT_EQ (gui->SetViewContainer (window.unknown()), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (1), 1u);
        EXPECT_EQ (childSize(), std::make_pair (780, 500));

        EXPECT_EQ (gui->SetViewContainer (nullptr), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (0), 0u);

        // Closing the GUI while it is in the window takes it out as well.
        EXPECT_EQ (gui->SetViewContainer (window.unknown()), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (1), 1u);
        EXPECT_EQ (gui->Uninitialize(), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (0), 0u);
    }

    XDestroyWindow (display, hostWindow);
    XCloseDisplay (display);
    XSetErrorHandler (previousHandler);
}
