/*
 * Turns a racer colour into its lower-case text; a value outside the enum falls past the switch
 * and also reads as "none".
 */
#include "race/ConstaneGame.h"

const char* dumbel_color_name(dumbel_color c) {
    switch (c) {
        case dumbel_color::none:
            return "none";
        case dumbel_color::red:
            return "red";
        case dumbel_color::blue:
            return "blue";
        case dumbel_color::yellow:
            return "yellow";
        case dumbel_color::green:
            return "green";
        case dumbel_color::gray:
            return "gray";
    }
    return "none";
}
