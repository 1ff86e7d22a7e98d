// Speed edge blur. Drawn onto the accumulation image, it mixes the new camera image ("_MainTex") into the
// frames held there: inside the inner radius only the new image shows; between the inner and the outer
// radius the new image's weight falls from 1 towards "_AccumOrig", shaped by "_TransitionCurve"; beyond
// the outer radius it is "_AccumOrig". "_CenterPos" is (centre x, centre y, scale, offset) in pixels, so
// that distance * scale - offset runs 0 .. 1 across the band. The debug variant draws the weight as grey:
// white where the picture is the new image only, darker where more of the held frames remain.
#pragma keywords MOTIONBLUREDGE_NORMAL MOTIONBLUREDGE_DEBUG
#pragma blend alpha
#pragma property _AccumOrig 1
#pragma property _TransitionCurve 1

uniform sampler2D _MainTex;
uniform vec4 _WindowsCorrection;  // (image width, image height, 0, 0) in pixels
uniform vec4 _CenterPos;
uniform float _AccumOrig;
uniform float _TransitionCurve;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 pixel = v_uv * _WindowsCorrection.xy;
    float band = clamp(length(pixel - _CenterPos.xy) * _CenterPos.z - _CenterPos.w, 0.0, 1.0);
    // A linear fall-off (the usual setting) skips the power; pow(0, y) is undefined for y <= 0, so the
    // exponent is kept positive.
    if (_TransitionCurve != 1.0) band = pow(band, max(_TransitionCurve, 0.001));
    float weight = mix(1.0, _AccumOrig, band);
#ifdef MOTIONBLUREDGE_DEBUG
    fragColor = vec4(vec3(weight), 1.0);
#else
    fragColor = vec4(texture(_MainTex, v_uv).rgb, weight);
#endif
}
