#pragma once
// Shader compiling on a second thread, for software renderers. Such a renderer compiles a program's
// machine code at its first draw, once for every combination of draw state the program meets (target
// formats, blending, depth, the bound textures' formats and filters), about 40 to 100 ms each on the
// draw thread. The driver keeps what it compiled in its own shader cache on disk, keyed by the program
// and that state, and any context of the process finds it there.
//
// So the draw thread describes a draw before making it (the program's sources and the GL state as GL
// reports it: `Capture`), and a helper thread with a context of its own replays it with stand-ins of
// the same formats and settings: its program built from the same sources, an image of the same formats
// as the target, textures of the same formats, sizes (power of two or not) and filters, and a triangle
// of three equal corners, which fills no pixel. When the draw thread then makes the real draw, the
// driver finds the compiled code and only loads it. Draws described twice are replayed once; the helper
// takes the draws of a frame, described in drawing order, from its end (the draws closing the frame
// first), so that it meets the draw thread in the middle, and a draw the draw thread reaches first is
// left to it (`Claim`).
//
// Nothing here changes a picture: the helper's context shares nothing with the game's, draws into its
// own images (a draw into the window is replayed on the window, which its triangle leaves untouched), and
// a replay that fails only costs the time it took. Off until `Start`; the window starts it on a software
// renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace chicane {

class ShaderProgram;

class ShaderWarmup {
public:
    // Starts the helper thread. `bind` makes the helper's context current on the calling thread (it is
    // called on the helper thread; when it returns false every replay fails at once), `unbind` releases
    // it before the thread ends. With `probe`, the helper times its first replay and, when the driver
    // only loaded its code from its cache (the game ran with this driver before), ends there: the game's
    // draws will be loaded from that cache too. `Unneeded` then tells the owner it may stop the helper
    // and free its context.
    static void Start(std::function<bool()> bind, std::function<void()> unbind, bool probe = false);
    // Drops the replays not begun, waits for the one under way and ends the thread (before the contexts
    // go).
    static void Stop();
    // Started and not found unneeded.
    static bool Active();
    static bool Unneeded();

    // Describes the draw that `program` would make now with the bound state (program, vertex arrays,
    // target, textures on the program's units, blending, depth, culling) and hands it to the helper,
    // unless an equal description was handed over before. Returns the description's ticket (the same for
    // equal descriptions), 0 when nothing was handed over (not active). The helper starts on what it was
    // handed at `Go`; `last` marks a draw that closes the frame (the helper takes those first). Draw
    // thread only.
    static uint64_t Capture(const ShaderProgram& program, bool last = false);
    // The same for a program built from these sources outside ShaderProgram (the GUI's), whose samplers
    // use units 0 .. samplers - 1.
    static uint64_t Capture(const std::shared_ptr<const std::string>& vertexSource,
                            const std::shared_ptr<const std::string>& fragmentSource, int samplers, bool last = false);
    // Lets the helper start on the draws described since the last Go.
    static void Go();
    // Called by the draw thread just before it makes a described draw: a replay not begun is dropped
    // (the draw compiles it anyway), one under way is waited for (the draw then only loads its code).
    static void Claim(uint64_t ticket);
    // True while replays are waiting or under way.
    static bool Busy();

    // Replays finished (not counting those that failed) and failed, since Start.
    static int Done();
    static int Failed();
    // Waits until every replay handed over is finished (tests).
    static void WaitIdle();
};

}  // namespace chicane
