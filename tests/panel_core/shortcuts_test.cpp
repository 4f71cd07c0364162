// The panel's shortcuts as every view makes them: the keys a table entry names, and the table
// itself (which button, which window).
#include "panel_core/shortcuts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fancfg::panel_core {
namespace {

// Checks how shortcut text such as "Ctrl+L" is parsed into a key, and then that the shortcut table
// agrees with that parser. The parameterised cases give a text and the key it must yield, or
// nothing where the text must be refused. The table test sorts the entries into those that click a
// button and those that open a window, and compares both lists in table order.
struct KeysCase {
    const char* name;
    const char* keys;
    std::optional<ShortcutKey> key;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected key holds the letter, the function key number and whether Ctrl is held, with 0 for
// the part not used: "Ctrl+F12" gives 0, 12, true. Letters count only in upper case, and function
// keys 0 and 13 are refused.
const KeysCase kKeys[] = {
    {"CtrlLetter", "Ctrl+L", ShortcutKey{'L', 0, true}},
    {"FunctionKey", "F5", ShortcutKey{0, 5, false}},
    {"TwoDigitFunctionKey", "Ctrl+F12", ShortcutKey{0, 12, true}},
    {"PlainLetter", "O", ShortcutKey{'O', 0, false}},
    {"LowerCaseLetter", "Ctrl+l", std::nullopt},
    {"NoFunctionKeyThirteen", "F13", std::nullopt},
    {"NoFunctionKeyZero", "F0", std::nullopt},
    {"OtherModifier", "Alt+L", std::nullopt},
    {"TwoLetters", "Ctrl+LL", std::nullopt},
    {"Nothing", "", std::nullopt},
};

class ShortcutKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ShortcutKeys, AreReadFromTheirText) {
    EXPECT_EQ(ParseShortcutKeys(GetParam().keys), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutKeys, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeysCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(PanelShortcuts, ClickTheFileAndReadBackButtonsAndOpenTheWindowsByTheirModelsKeys) {
    std::vector<std::pair<std::string, int>> buttons;
    std::vector<std::string> windows;
    for (const PanelShortcut& shortcut : kPanelShortcuts) {
        // An entry holds both the text and the key, so a change to one without the other fails
        // here.
        EXPECT_EQ(ParseShortcutKeys(shortcut.keys), shortcut.key) << shortcut.keys;
        if (shortcut.OpensWindow()) {
            windows.push_back(std::string(shortcut.title) + "\t" + std::string(shortcut.keys));
        } else {
            EXPECT_TRUE(shortcut.title.empty());
            buttons.emplace_back(shortcut.keys, shortcut.button);
        }
    }
    EXPECT_EQ(buttons, (std::vector<std::pair<std::string, int>>{{"Ctrl+O", panel::id::kOpenFile},
                                                                 {"Ctrl+S", panel::id::kSaveAsFile},
                                                                 {"F5", panel::id::kGetAll}}));
    EXPECT_EQ(windows,
              (std::vector<std::string>{"Communication Log\tCtrl+L", "Compare with File...\tCtrl+D",
                                        "History\tCtrl+H"}));
    // An assertion that ends the test, because the lines below index the table and must not read
    // past its end.
    ASSERT_EQ(kWindowShortcuts.size(), kWindowCommandCount);
    EXPECT_EQ(kWindowShortcuts[0].window, WindowCommand::CommLog);
    EXPECT_EQ(kWindowShortcuts[1].window, WindowCommand::CompareWithFile);
    EXPECT_EQ(kWindowShortcuts[2].window, WindowCommand::History);
}

}  // namespace
}  // namespace fancfg::panel_core
