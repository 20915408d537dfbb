// contentcheck: checks a content folder against its formats and rules; see ContentCheck.h.
#include <iostream>
#include <string>
#include <vector>

#include "game/content/ContentCheck.h"

int main(int argc, char** argv) {
    return hc::content::RunContentCheck(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                        std::cerr);
}
