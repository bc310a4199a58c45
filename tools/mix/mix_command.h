// qivxf mix: the arguments after "mix". Throws UsageError or std::runtime_error.
#pragma once

#include <string>
#include <vector>

void runMix(const std::vector<std::string>& arguments);
