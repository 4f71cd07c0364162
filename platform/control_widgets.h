#pragma once
// The Qt widget that stands for each kind of template control, created with the look and
// behaviour the kind asks for. Geometry and routing are the dialog's business.

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <future>

#include "panel_core/dialog_table.h"
#include "platform/dialog_units.h"

class QWidget;

namespace fancfg::platform {

bool IsList(panel_core::ControlKind kind);
// Push buttons, lists, check boxes and the trackbar take the focus with Tab.
bool IsTabStop(panel_core::ControlKind kind);
// Group boxes and the picture lie beneath the controls they frame.
bool IsBackdrop(panel_core::ControlKind kind);

// A list whose dropped-down part is wide enough for its longest item, so no item is cut off even
// where the closed box is narrower than its texts. The wheel changes it only while it has the
// keyboard focus (clicked or tabbed into): a pointer passing over a closed list on its way to
// somewhere else must never change a setting. Otherwise the wheel goes to what lies beneath.
class ListWidget : public QComboBox {
    // A class of its own for Qt's meta-object system, so that accessibility can tell it apart
    // (platform/list_accessibility.h).
    Q_OBJECT

  public:
    explicit ListWidget(QWidget* parent = nullptr);
    void showPopup() override;
    // The width the dropped-down part takes for the current items.
    int PopupWidth() const;

  protected:
    void wheelEvent(QWheelEvent* event) override;
};

// The trackbar, which takes the wheel only while it has the keyboard focus, as the lists do.
class TrackbarWidget : public QSlider {
  public:
    explicit TrackbarWidget(QWidget* parent = nullptr);

  protected:
    void wheelEvent(QWheelEvent* event) override;
};

// A text in a sunken frame (the results). A disabled one keeps the frame's shades of an enabled
// one: some desktops' dark themes give disabled frames a light grey, which drew a white box
// around each result of a row the input mode switches off. The text itself still looks disabled.
class BorderedTextWidget : public QLabel {
  public:
    explicit BorderedTextWidget(QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void KeepFrameShades();
};

// The banner, scaled into the control's rectangle with its proportions kept.
class PictureWidget : public QLabel {
  public:
    // `expected`: the size the control will first be shown at, if known.
    explicit PictureWidget(QWidget* parent = nullptr, QSize expected = {});
    // Waits for a scaling still under way.
    ~PictureWidget() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Rescale();

    // The banner is scaled to the expected size on a thread of its own from the moment the
    // control is made, while the rest of the window is built; the first resize, when the window
    // is shown, takes it if the size and the screen's pixel ratio are still the expected ones.
    std::future<QImage> scaling_;
    QSize expectedPixels_;
};

// Creates the control (hidden or disabled as the template says) as a child of parent, whose font
// must already be the dialog font. The template rectangle in pixels decides text wrapping.
QWidget* CreateControl(const panel_core::ControlSpec& definition, QWidget* parent, const QRect& rectPixels);

}  // namespace fancfg::platform
