// Windows and other see-through surfaces: lit, blended over what is behind, drawn after the sky.
#pragma blend alpha
#pragma zwrite off
#pragma queue transparent
#include "lit.frag"
