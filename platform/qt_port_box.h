#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "panel_core/port_box.h"
#include "platform/after_first_paint.h"

class QComboBox;

namespace fancfg::platform {

// The port box of the core's port list, over the dialog's combo box. The box outlives this
// (the dialog destroys its widgets last).
class QtPortBox final : public panel_core::PortBox {
  public:
    explicit QtPortBox(QComboBox& box);
    ~QtPortBox() override;
    QtPortBox(const QtPortBox&) = delete;
    QtPortBox& operator=(const QtPortBox&) = delete;

    int ItemCount() const override;
    std::string ItemText(int index) const override;
    std::string Text() const override;
    void SetItemTip(int index, std::string_view tip) override;
    void SetTip(std::string_view tip) override;
    void ReplaceItemsFrom(int first, std::span<const panel_core::PortBoxItem> items) override;
    void WatchText(std::function<void()> changed) override;
    void AfterFirstPaint(std::function<void()> work) override;

  private:
    QComboBox& box_;
    QMetaObject::Connection textWatch_;
    std::unique_ptr<platform::AfterFirstPaint> afterFirstPaint_;
};

}  // namespace fancfg::platform
