// Windows and other see-through surfaces: lit, blended over what is behind, drawn after the sky.
#pragma blend alpha
#pragma zwrite off
#pragma queue transparent
#pragma property _Color 0.2 0.25 0.3 0.55
#pragma property _Reflect 0.8
#pragma property _Glossiness 0.85
#pragma property _Specular 0.8
#include "lit.frag"
