#include "platform/list_accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include "platform/control_widgets.h"

namespace fancfg::platform {
namespace {

// Everything Qt's list interface offers (the dropped-down view and the edit field as children,
// the actions that open and close the view, the expanded state), with the name kept apart from
// the value.
class ListAccessible final : public QAccessibleWidget {
  public:
    explicit ListAccessible(QComboBox& list) : QAccessibleWidget(&list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) {
            return List().isEditable() ? List().lineEdit()->text() : List().currentText();
        }
        // The accessible name set on the list, or else the text of the label it is the buddy
        // of; never the value.
        return QAccessibleWidget::text(which);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List().view()->isVisible();
        state.editable = List().isEditable();
        return state;
    }

    int childCount() const override { return List().isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(List().view());
        }
        if (index == 1 && List().isEditable()) {
            return QAccessible::queryAccessibleInterface(List().lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        if (child->object() == List().view()) {
            return 0;
        }
        if (List().isEditable() && child->object() == List().lineEdit()) {
            return 1;
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (List().isEditable() && child(1)->rect().contains(x, y)) {
            return child(1);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QComboBox& list = List();
        if (list.view()->isVisible()) {
            list.hidePopup();
        } else {
            list.showPopup();
        }
    }

  private:
    QComboBox& List() const { return *static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* MakeListAccessible(const QString& className, QObject* object) {
    // Only for the class itself: Qt asks about each class of the object in turn, the most
    // derived first.
    if (className != QLatin1String(ListWidget::staticMetaObject.className())) {
        return nullptr;
    }
    auto* list = qobject_cast<ListWidget*>(object);
    return list != nullptr ? new ListAccessible(*list) : nullptr;  // Qt's cache owns it
}

}  // namespace

void UseListAccessibility() {
    QAccessible::installFactory(&MakeListAccessible);  // a second install is ignored
}

}  // namespace fancfg::platform
