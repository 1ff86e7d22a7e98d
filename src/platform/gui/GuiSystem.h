#pragma once
// The GUI subsystem: runs the immediate-mode GUI library underneath GUI/GUILayout for each OnGUI pass.
// Around every pass it begins and ends a GUI frame fed from the engine's Input (mouse, keys, typed text),
// and, only while a GL context exists (RenderDevice::IsAvailable()), draws the result over the frame.
// Headless it does everything but draw. A pass in which nothing calls the GUI costs nothing.
//
// Every engine gets one at its construction (an engine start-up hook). Every pass records a draw log
// (GuiDrawRecord per control) that tests read back; drawLog() is the log of the last finished pass.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gui/GuiDrawRecord.h"

namespace chicane {

class GuiContext;

class GuiSystem : public EngineSubsystem {
public:
    // What GUI calls do inside a pass. `Library` (the default) lays out, records the draw log and draws
    // when there is a context. `None` is the headless runner's: nobody sees that GUI, so OnGUI still runs
    // on every component (whatever it works out or changes stays as in a window), but GUI and GUILayout
    // calls lay out, record and draw nothing and return what they return with no input (no button
    // pressed, fields and sliders their given value). Applies to every engine, at once.
    enum class Backend { Library, None };
    static void SetBackend(Backend backend);
    static Backend backend();
    // While held, GUI passes lay out, record and bake fonts as always but draw nothing. A race named on
    // the command line holds the start-up scene's frames, which it replaces before anyone sees them: on a
    // software renderer the window's first drawn GUI is then the race's, and the shader helper compiles
    // the GUI's code while those frames and the race's loading run instead of holding them up. Applies to
    // every engine, at once.
    static void HoldDrawing(bool held);
    static bool drawingHeld();

    GuiSystem();
    ~GuiSystem() override;

    // The GUI of the current engine; null when no engine runs.
    static GuiSystem* Current();

    // The controls drawn by the last finished GUI pass, in drawing order.
    const std::vector<GuiDrawRecord>& drawLog() const;
    // Finished passes that drew anything, since the start.
    int framesDrawn() const;
    // Whether the GUI draws with GL (a context exists and the GL backend started).
    bool drawsWithGL() const;
    // Whether a text field had the keyboard in the last pass (phones show their keyboard then).
    bool wantsTextInput() const;
    // The window calls this while its GL context is still current, before it destroys the context
    // (and before RenderDevice::Shutdown), so the GUI's GL objects are released in their own context.
    // Drawing starts again by itself when a context comes back.
    void ReleaseGpu();
    // Starts GL drawing before the first pass, so that a software renderer's helper compiles the GUI's
    // code while the first scene loads. Call it with the window's context current.
    void StartDrawing();

    void FrameBegin() override;
    void GuiBegin() override;
    void GuiEnd() override;

    // For GUI and GUILayout: the current engine's pass state, the GUI frame begun on first use. Null
    // (with one log line per caller and engine) when called outside the engine's GUI pass.
    static GuiContext* Use(const char* caller);
    // The current engine's GUI state whether or not a pass is open (the focus is set between passes).
    static GuiContext* ContextOfCurrent();

private:
    std::unique_ptr<GuiContext> ctx_;
    std::set<std::string> warned_;  // misuses already reported, by caller
};

}  // namespace chicane
