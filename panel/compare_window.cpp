/*
 * Shows a configuration file's values beside the controller's in a tree, and lets the user tick
 * the rows to send. The methods that bring new content change model_ first and then redraw what
 * depends on it: the whole window through Draw, one row through DrawRow, or a single label or
 * button. Ticks travel the other way, from OnItemChanged into model_, and the send button passes
 * the model's selection to sendRequest_. Both directions raise the same item-changed signal, so
 * drawing_ has to be true around later DrawRow calls.
 */
#include "panel/compare_window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fancfg::panel {
namespace {

using protocol::RecordByte;
using window_models::CompareColumn;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The enumerators serve directly as tree column indexes, so their values have to run from 0 in the
// same order as kCompareHeaders.
int ColumnOf(CompareColumn column) {
    return static_cast<int>(column);
}

constexpr int kColumnCount = static_cast<int>(window_models::kCompareColumnCount);

}  // namespace

CompareWindow::CompareWindow(SendRequest send, QWidget* parent)
    : QWidget(parent, Qt::Window),
      sendRequest_(std::move(send)),
      file_(new QLabel(this)),
      rows_(new QTreeWidget(this)),
      summary_(new QLabel(this)),
      fingerprints_(new QLabel(this)),
      status_(new QLabel(this)),
      send_(new QPushButton(ToQString(window_models::kCompareSendSelected), this)) {
    setWindowTitle(ToQString(window_models::kCompareWindowTitle));
    resize(640, 420);

    rows_->setColumnCount(kColumnCount);
    QStringList headers;
    for (const std::string_view header : window_models::kCompareHeaders) {
        headers << ToQString(header);
    }
    rows_->setHeaderLabels(headers);
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    // The items are created once, here, and later draws only refill them. DrawRow finds an item by
    // its model index, so the tree must keep one item per model row, in the same order and
    // unsorted.
    for (std::size_t i = 0; i < model_.Size(); ++i) {
        new QTreeWidgetItem(rows_);
    }
    Draw();
    rows_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Connected after the first Draw, so filling the new items reports nothing; later draws rely
    // on drawing_ instead.
    connect(rows_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });

    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fingerprints_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setWordWrap(true);
    connect(send_, &QPushButton::clicked, this, [this] {
        const auto chosen = model_.SendSelected();
        // An empty result means that nothing is sent; the redraw then brings up whatever the model
        // now has as its status.
        if (!chosen) {
            Draw();
            return;
        }
        sendRequest_(*chosen);
    });
    auto* close = new QPushButton(ToQString(window_models::kCompareClose), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(send_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(rows_, 1);
    layout->addWidget(summary_);
    layout->addWidget(fingerprints_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
}

// Leaves drawing_ to the caller. Without it, the text, font and check state set here would come
// back through OnItemChanged as if the user had made them.
void CompareWindow::DrawRow(std::size_t index) {
    const window_models::CompareRow& row = model_.At(index);
    QTreeWidgetItem* item = rows_->topLevelItem(static_cast<int>(index));
    item->setText(ColumnOf(CompareColumn::Parameter), ToQString(row.Label()));
    item->setText(ColumnOf(CompareColumn::File), ToQString(row.fileText));
    item->setText(ColumnOf(CompareColumn::Controller), ToQString(row.unitText));
    item->setText(ColumnOf(CompareColumn::Mark), ToQString(row.Mark()));
    QFont font = item->font(ColumnOf(CompareColumn::Parameter));
    // The first column's font stands for the whole row, so fonts are touched only when differs has
    // flipped. A row that starts to differ goes bold in all columns once, and the next draw with
    // the same flag skips the loop.
    if (font.bold() != row.differs) {
        font.setBold(row.differs);
        for (int column = 0; column < kColumnCount; ++column) {
            item->setFont(column, font);
        }
    }
    if (row.choosable) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ColumnOf(CompareColumn::Parameter),
                            row.chosen ? Qt::Checked : Qt::Unchecked);
    } else {
        item->setFlags(Qt::ItemIsEnabled);
        // An empty check state removes the box altogether, whereas Qt::Unchecked would leave an
        // empty box on a row that can't be chosen.
        item->setData(ColumnOf(CompareColumn::Parameter), Qt::CheckStateRole, QVariant());
    }
    item->setToolTip(ColumnOf(CompareColumn::Parameter), ToQString(row.parameterTip));
    item->setToolTip(ColumnOf(CompareColumn::Mark), ToQString(row.markNote));
}

void CompareWindow::Draw() {
    drawing_ = true;
    for (std::size_t i = 0; i < model_.Size(); ++i) {
        DrawRow(i);
    }
    drawing_ = false;
    file_->setText(ToQString(model_.File()));
    summary_->setText(ToQString(model_.Summary()));
    fingerprints_->setText(ToQString(model_.Fingerprints()));
    status_->setText(ToQString(model_.Status()));
    send_->setEnabled(model_.CanSend());
}

void CompareWindow::OnItemChanged(QTreeWidgetItem* item) {
    if (drawing_) {
        return;
    }
    const int index = rows_->indexOfTopLevelItem(item);
    if (index < 0) {
        return;
    }
    const RecordByte byte = model_.At(static_cast<std::size_t>(index)).byte;
    const bool ticked = (item->flags() & Qt::ItemIsUserCheckable) != 0 &&
                        item->checkState(ColumnOf(CompareColumn::Parameter)) == Qt::Checked;
    // Qt signals other changes to an item too, not just ticks, so the tick is compared with the
    // model and a change that leaves it the same does nothing.
    if (model_.CanChoose(byte) && model_.Row(byte).chosen != ticked) {
        model_.Choose(byte, ticked);
    }
}

void CompareWindow::ShowReading(const std::string& file) {
    model_.ShowReading(file);
    Draw();
}

void CompareWindow::ShowFingerprints(const protocol::ConfigRecord& held,
                                     const config_file::FileMeaning& meaning) {
    model_.ShowFingerprints(held, meaning);
    fingerprints_->setText(ToQString(model_.Fingerprints()));
}

std::string CompareWindow::Fingerprints() const {
    return model_.Fingerprints();
}

void CompareWindow::ShowComparison(const config_file::FileComparison& comparison,
                                   bool keepChoices) {
    model_.ShowComparison(comparison, keepChoices);
    Draw();
}

void CompareWindow::MarkRow(RecordByte byte, CompareMark mark, std::string_view note) {
    model_.MarkRow(byte, mark, note);
    drawing_ = true;
    DrawRow(window_models::CompareRows::IndexOf(byte));
    drawing_ = false;
}

void CompareWindow::ShowStatus(std::string_view text) {
    model_.ShowStatus(text);
    status_->setText(ToQString(model_.Status()));
}

// The button follows CanSend() rather than the flag itself, so the end of a busy spell enables it
// only if the model allows a send.
void CompareWindow::SetBusy(bool busy) {
    model_.SetBusy(busy);
    send_->setEnabled(model_.CanSend());
}

std::vector<RecordByte> CompareWindow::Chosen() const {
    return model_.Chosen();
}

// Ticks or unticks a row from code. The row is redrawn from the model afterwards, so the box shows
// what the model holds, not what was asked for.
void CompareWindow::Choose(RecordByte byte, bool chosen) {
    model_.Choose(byte, chosen);
    drawing_ = true;
    DrawRow(window_models::CompareRows::IndexOf(byte));
    drawing_ = false;
}

bool CompareWindow::CanChoose(RecordByte byte) const {
    return model_.CanChoose(byte);
}

std::string CompareWindow::FileText(RecordByte byte) const {
    return model_.Row(byte).fileText;
}

std::string CompareWindow::UnitText(RecordByte byte) const {
    return model_.Row(byte).unitText;
}

std::string CompareWindow::MarkText(RecordByte byte) const {
    return std::string(model_.Row(byte).Mark());
}

std::string CompareWindow::Summary() const {
    return model_.Summary();
}

std::string CompareWindow::Status() const {
    return model_.Status();
}

}  // namespace fancfg::panel
