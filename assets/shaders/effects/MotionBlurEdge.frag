// Speed edge blur. Drawn onto the accumulation image, it mixes the new camera image ("_MainTex") into the
// frames held there: inside the inner radius only the new image shows; between the inner and the outer
// radius the new image's weight falls from 1 towards "_AccumOrig", shaped by "_TransitionCurve"; beyond
// the outer radius it is "_AccumOrig". "_CenterPos" is (centre x, centre y, scale, offset) in pixels, so
// that distance * scale - offset runs 0 .. 1 across the band. The debug variant draws the weight as grey:
// white where the picture is the new image only, darker where more of the held frames remain.
//
// The target and "_MainTex" are both "_WindowsCorrection" (the image size) in pixels, so the fragment's
// own pixel position and an unfiltered fetch serve directly. MOTIONBLUREDGE_CURVE is set on the material
// when the curve is not linear: a power, or a branch on it, costs a software renderer a fifth of the pass.
#pragma keywords MOTIONBLUREDGE_NORMAL MOTIONBLUREDGE_DEBUG MOTIONBLUREDGE_CURVE
#pragma blend alpha
#pragma property _AccumOrig 1
#pragma property _TransitionCurve 1

uniform sampler2D _MainTex;
uniform vec4 _CenterPos;
uniform float _AccumOrig;
uniform float _TransitionCurve;
out vec4 fragColor;

void main() {
    float band = clamp(length(gl_FragCoord.xy - _CenterPos.xy) * _CenterPos.z - _CenterPos.w, 0.0, 1.0);
#ifdef MOTIONBLUREDGE_CURVE
    // pow(0, y) is undefined for y <= 0: keep the exponent positive.
    band = pow(band, max(_TransitionCurve, 0.001));
#endif
    float weight = mix(1.0, _AccumOrig, band);
#ifdef MOTIONBLUREDGE_DEBUG
    fragColor = vec4(vec3(weight), 1.0);
#else
    fragColor = vec4(texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0).rgb, weight);
#endif
}
