#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fancfg::panel_core {

// An entry of the port box: the name it offers and the tip that says what it is.
struct PortBoxItem {
    std::string name;
    std::string tip;
};

// The port box as the port list keeps it: items with tips after the fixed COM names, and an edit
// text the technician may be typing in. Lives on the user-interface thread.
class PortBox {
  public:
    virtual ~PortBox() = default;
    virtual int ItemCount() const = 0;
    virtual std::string ItemText(int index) const = 0;
    // What the box shows, picked or typed, without the white space around it.
    virtual std::string Text() const = 0;
    virtual void SetItemTip(int index, std::string_view tip) = 0;
    // The tip of the box itself.
    virtual void SetTip(std::string_view tip) = 0;
    // The items from `first` on become `items`. What the technician sees and may be typing stays
    // as it is: the picked item by its name, typed text as typed, the cursor where it was; no
    // user event is reported.
    virtual void ReplaceItemsFrom(int first, std::span<const PortBoxItem> items) = 0;
    // `changed` runs after every change of the box's text, the user's or the program's.
    virtual void WatchText(std::function<void()> changed) = 0;
    // `work` runs once, from the event loop after the window has first been painted, unless the
    // box goes first; a window never painted never runs it.
    virtual void AfterFirstPaint(std::function<void()> work) = 0;

  protected:
    PortBox() = default;
    PortBox(const PortBox&) = default;
    PortBox& operator=(const PortBox&) = default;
};

}  // namespace fancfg::panel_core
