// The yardstick: a minimal Qt 6 dialog (a label and a button), ended by the probe once it has
// painted itself.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "bench/startup/first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Minimal");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("A minimal dialog", &dialog));
    layout->addWidget(new QPushButton("Close", &dialog));
    fancfg::bench::ReportFirstPaintAndClose(dialog);
    dialog.exec();
    return 0;
}
