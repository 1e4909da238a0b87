/*
 * Joins the analytics name at run time, giving "Click25Times".
 */
#include "data/config/Keys.h"

std::string Keys::anal_ClickXTimes() {
    return "Click" + std::to_string(25) + "Times";
}
