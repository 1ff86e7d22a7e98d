// Windows and other see-through surfaces: the lit vertex stage with glassy defaults.
#pragma property _Color 0.2 0.25 0.3 0.55
#pragma property _Reflect 0.8
#pragma property _Glossiness 0.85
#pragma property _Specular 0.8
#include "lit.vert"
