#pragma once
// The lighting of a scene: the sun (a directional light), ambient light from sky and ground, fog and the
// sky's colours. Colours are display values in 0..1; intensities scale them.
#include "platform/engine/Math.h"

namespace chicane {

struct Environment {
    // Direction the sunlight travels (from the sun toward the ground); normalised by the renderer.
    Vector3 sunDirection{-0.45f, -0.75f, 0.48f};
    Color sunColor{1.0f, 0.95f, 0.86f, 1};
    float sunIntensity = 1.05f;
    // How dark full shadow is: 0 no shadows, 1 only ambient light in shadow.
    float shadowStrength = 0.8f;

    Color ambientSky{0.55f, 0.64f, 0.80f, 1};
    Color ambientGround{0.34f, 0.31f, 0.27f, 1};
    float ambientIntensity = 0.8f;

    Color skyZenith{0.20f, 0.42f, 0.80f, 1};
    Color skyHorizon{0.74f, 0.83f, 0.93f, 1};
    Color skyGround{0.42f, 0.44f, 0.45f, 1};  // below the horizon, seen past the track's edge
    float sunSize = 1.0f;                      // scales the sun disc and its glow

    bool fog = true;
    // Exponential-squared fog density per metre; the renderer raises it so that the draw distance is
    // always hidden in fog.
    float fogDensity = 0.0012f;
    // Fog takes the horizon colour, warmed toward the sun.
    float fogSunTint = 0.35f;

    // Field names for scene files (a scene's SceneEnvironment component).
    template <class F>
    static void Describe(F& f) {
        f.Field("sunDirection", &Environment::sunDirection)
            .Field("sunColor", &Environment::sunColor)
            .Field("sunIntensity", &Environment::sunIntensity)
            .Field("shadowStrength", &Environment::shadowStrength)
            .Field("ambientSky", &Environment::ambientSky)
            .Field("ambientGround", &Environment::ambientGround)
            .Field("ambientIntensity", &Environment::ambientIntensity)
            .Field("skyZenith", &Environment::skyZenith)
            .Field("skyHorizon", &Environment::skyHorizon)
            .Field("skyGround", &Environment::skyGround)
            .Field("sunSize", &Environment::sunSize)
            .Field("fog", &Environment::fog)
            .Field("fogDensity", &Environment::fogDensity)
            .Field("fogSunTint", &Environment::fogSunTint);
    }
};

}  // namespace chicane
