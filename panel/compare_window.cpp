#include "panel/compare_window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config_file/config_lines.h"
#include "config_file/fingerprint.h"
#include "protocol/set_all_check.h"

namespace fancfg::panel {
namespace {

using protocol::RecordByte;

enum Column : int { kParameter, kFile, kController, kMark, kColumnCount };

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::array<std::string_view, 8> kMarkTexts{
    "", "differs", "not compared", "sending", "confirmed", "not taken", "not sent", "no reply",
};

constexpr std::string_view kNotInFile =
    "The file leaves this parameter to the controller: it lacks the line, or the line holds "
    "no selection (255, or -1 for a threshold).";
constexpr std::string_view kCanInputOnlyWhole =
    "The controller takes the CAN input only with the whole configuration (Set All).";

// The record byte of row i: the rows follow the file's lines.
RecordByte ByteOfRow(std::size_t i) {
    return config_file::kLineTable[i].recordByte;
}

bool Sendable(const config_file::ComparedParameter& p) {
    return p.fileValue && protocol::RowOf(p.byte).setCode.has_value();
}

}  // namespace

CompareWindow::CompareWindow(SendRequest send, QWidget* parent)
    : QWidget(parent, Qt::Window),
      sendRequest_(std::move(send)),
      file_(new QLabel(this)),
      rows_(new QTreeWidget(this)),
      summary_(new QLabel(this)),
      fingerprints_(new QLabel(this)),
      status_(new QLabel(this)),
      send_(new QPushButton(QStringLiteral("Send Selected"), this)) {
    setWindowTitle(ToQString(kCompareTitle.substr(0, kCompareTitle.find("..."))));
    resize(640, 420);

    rows_->setColumnCount(kColumnCount);
    rows_->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("File"),
                            QStringLiteral("Controller"), QString()});
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    for (std::size_t i = 0; i < config_file::kLineCount; ++i) {
        auto* item = new QTreeWidgetItem(rows_);
        item->setText(kParameter, ToQString(protocol::RowLabel(ByteOfRow(i))));
        item->setFlags(Qt::ItemIsEnabled);
    }
    rows_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fingerprints_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setWordWrap(true);
    send_->setEnabled(false);
    connect(send_, &QPushButton::clicked, this, [this] {
        const auto chosen = Chosen();
        if (chosen.empty()) {
            ShowStatus(kNothingTicked);
            return;
        }
        sendRequest_(chosen);
    });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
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

QTreeWidgetItem* CompareWindow::Item(RecordByte byte) const {
    for (std::size_t i = 0; i < config_file::kLineCount; ++i) {
        if (ByteOfRow(i) == byte) {
            return rows_->topLevelItem(static_cast<int>(i));
        }
    }
    return nullptr;  // unreachable: every parameter has its line
}

void CompareWindow::ShowReading(const std::string& file) {
    file_->setText(QString::fromStdString(file));
    for (int i = 0; i < rows_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = rows_->topLevelItem(i);
        for (const int column : {kFile, kController, kMark}) {
            item->setText(column, QString());
        }
        item->setFlags(Qt::ItemIsEnabled);
        item->setData(kParameter, Qt::CheckStateRole, QVariant());
    }
    summary_->clear();
    fingerprints_->clear();
    ShowStatus("Reading the controller...");
    SetBusy(true);
}

void CompareWindow::ShowFingerprints(const protocol::ConfigRecord& held,
                                     const config_file::FileMeaning& meaning) {
    const auto file = config_file::FileFingerprint(meaning);
    const std::string unit = config_file::Fingerprint(held);
    std::string text = "Fingerprint: controller " + unit + ", file " +
                       file.value_or("none (it leaves values to the controller)");
    if (file == unit) {
        text += ": the same configuration";
    }
    fingerprints_->setText(QString::fromStdString(text));
}

std::string CompareWindow::Fingerprints() const {
    return fingerprints_->text().toStdString();
}

void CompareWindow::ShowComparison(const config_file::FileComparison& comparison,
                                   bool keepChoices) {
    for (const auto& p : comparison.parameters) {
        QTreeWidgetItem* item = Item(p.byte);
        const bool wasChosen = (item->flags() & Qt::ItemIsUserCheckable) != 0 &&
                               item->checkState(kParameter) == Qt::Checked;
        item->setText(kFile, QString::fromStdString(p.fileText));
        item->setText(kController, QString::fromStdString(p.unitText));
        QFont font = item->font(kParameter);
        font.setBold(p.differs);
        for (int column = 0; column < kColumnCount; ++column) {
            item->setFont(column, font);
        }
        const bool sendable = Sendable(p);
        // Only a row that can be sent has a box to choose it by.
        if (sendable) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            const bool chosen = keepChoices ? wasChosen : p.differs;
            item->setCheckState(kParameter, chosen ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(Qt::ItemIsEnabled);
            item->setData(kParameter, Qt::CheckStateRole, QVariant());
        }
        std::string_view why;
        if (!p.fileValue) {
            why = kNotInFile;
        } else if (!protocol::RowOf(p.byte).setCode) {
            why = kCanInputOnlyWhole;
        }
        item->setToolTip(kParameter, ToQString(why));
        MarkRow(p.byte, !p.fileValue ? CompareMark::NotCompared
                        : p.differs  ? CompareMark::Differs
                                     : CompareMark::Same);
    }
    summary_->setText(QString::fromStdString(comparison.Summary()));
}

void CompareWindow::MarkRow(RecordByte byte, CompareMark mark, std::string_view note) {
    QTreeWidgetItem* item = Item(byte);
    item->setText(kMark, ToQString(kMarkTexts[static_cast<std::size_t>(mark)]));
    item->setToolTip(kMark, ToQString(note));
}

void CompareWindow::ShowStatus(std::string_view text) {
    status_->setText(ToQString(text));
}

void CompareWindow::SetBusy(bool busy) {
    send_->setEnabled(!busy);
}

std::vector<RecordByte> CompareWindow::Chosen() const {
    std::vector<RecordByte> chosen;
    for (std::size_t i = 0; i < config_file::kLineCount; ++i) {
        const QTreeWidgetItem* item = rows_->topLevelItem(static_cast<int>(i));
        if ((item->flags() & Qt::ItemIsUserCheckable) != 0 &&
            item->checkState(kParameter) == Qt::Checked) {
            chosen.push_back(ByteOfRow(i));
        }
    }
    return chosen;
}

void CompareWindow::Choose(RecordByte byte, bool chosen) {
    QTreeWidgetItem* item = Item(byte);
    if (CanChoose(byte)) {
        item->setCheckState(kParameter, chosen ? Qt::Checked : Qt::Unchecked);
    }
}

bool CompareWindow::CanChoose(RecordByte byte) const {
    return (Item(byte)->flags() & Qt::ItemIsUserCheckable) != 0;
}

std::string CompareWindow::FileText(RecordByte byte) const {
    return Item(byte)->text(kFile).toStdString();
}

std::string CompareWindow::UnitText(RecordByte byte) const {
    return Item(byte)->text(kController).toStdString();
}

std::string CompareWindow::MarkText(RecordByte byte) const {
    return Item(byte)->text(kMark).toStdString();
}

std::string CompareWindow::Summary() const {
    return summary_->text().toStdString();
}

std::string CompareWindow::Status() const {
    return status_->text().toStdString();
}

}  // namespace fancfg::panel
