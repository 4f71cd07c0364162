/*
 * Builds the threshold lists, all through DegreeItems, and the version text.
 */
#include "protocol/value_lists.h"

#include <string>

namespace fancfg::protocol {
std::vector<std::string> DegreeItems(int first, int last, int step) {
    std::vector<std::string> items;
    // The last value is included when a step lands on it: 75 to 150 in fives gives 16 items. A
    // step of zero would never end.
    for (int n = first; n <= last; n += step) {
        items.push_back(std::to_string(n) + " degrees");
    }
    return items;
}

std::vector<std::string> StartThresholdItems() {
    return DegreeItems(kStartThresholdFirst, kStartThresholdLast);
}

std::vector<std::string> FullSpeedThresholdItems() {
    return DegreeItems(kFullSpeedThresholdFirst, kFullSpeedThresholdLast);
}

std::vector<std::string> TemplateStartThresholdItems() {
    auto items = StartThresholdItems();
    // Position 1 holds 80 only while the list starts at 75 in steps of 5.
    items[1] = "80  degrees";
    return items;
}

std::vector<std::string> TemplateFullSpeedThresholdItems() {
    return DegreeItems(155, kFullSpeedThresholdLast);
}

std::string VersionText() {
    // The two literals are joined at compile time, so FANCFG_VERSION must be a string literal.
    return "V" FANCFG_VERSION;
}

}  // namespace fancfg::protocol
