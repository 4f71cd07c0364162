// The bindings join every parameter of the table to its row of controls, one row each.

#include "panel_core/parameter_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protocol/parameter_table.h"

namespace fancfg::panel_core {
namespace {

TEST(ParameterBindings, EveryParameterOfTheTableHasOneRowInRecordOrder) {
    // An assertion that stops the test, because the loop uses one index for both tables.
    ASSERT_EQ(kBindings.size(), protocol::kParameters.size());
    for (std::size_t k = 0; k < kBindings.size(); ++k) {
        const protocol::ParameterRow& parameter = protocol::kParameters[k];
        // Addresses are compared, not contents, so a copy of the row with equal values would not
        // pass.
        EXPECT_EQ(&kBindings[k].Row(), &parameter) << parameter.name;
        EXPECT_EQ(&BindingOf(parameter.recordByte), &kBindings[k]) << parameter.name;
        EXPECT_EQ(&BindingOf(parameter.recordByte), &kBindings[k]) << parameter.name;
        EXPECT_EQ(kBindings[k].label, parameter.label) << parameter.name;
        EXPECT_EQ(BindingOfSelector(kBindings[k].selector), &kBindings[k]) << parameter.name;
    }
}

TEST(ParameterBindings, ControlsAndLabelsAreNeverShared) {
    std::set<int> controls;
    std::set<std::string> labels;
    // Counts every control named, repeats included, while the set keeps each id once. If two rows
    // shared a button, named would be one more than the set's size.
    std::size_t named = 0;
    for (const ParameterBinding& binding : kBindings) {
        labels.emplace(binding.label);
        for (const int id : {binding.selector, binding.set, binding.verify, binding.result}) {
            // kNoControl marks a part a row lacks; several rows may carry it, so counting it would
            // look like sharing.
            if (id != kNoControl) {
                controls.insert(id);
                ++named;
            }
        }
    }
    EXPECT_EQ(labels.size(), kBindings.size());
    EXPECT_EQ(controls.size(), named);
    // The rows' controls as one list: each of them once.
    EXPECT_EQ(kRowControls.size(), named);
    // Equal sets alone would allow a repeat in kRowControls; together with the size check, each
    // control appears exactly once.
    EXPECT_EQ(std::set<int>(kRowControls.begin(), kRowControls.end()), controls);
}

TEST(ParameterBindings, AReservedByteOrAnotherControlHasNoRow) {
    EXPECT_THROW(
        static_cast<void>(BindingOf(static_cast<protocol::RecordByte>(protocol::kReservedFirst))),
        std::out_of_range);
    EXPECT_EQ(BindingOfSelector(panel::id::kPort), nullptr);
    EXPECT_EQ(BindingOfSelector(panel::id::kDesiredPressure), nullptr);
    // As every row is found by its own selector, this also means that no row may have kNoControl
    // as its selector.
    EXPECT_EQ(BindingOfSelector(kNoControl), nullptr);
}

}  // namespace
}  // namespace fancfg::panel_core
