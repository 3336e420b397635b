// Records what ShowMessageBox would show, instead of showing it.
#pragma once

#include "app/encoding.h"
#include "app/messagebox.h"

#include <QList>
#include <QString>

struct RecordedBox {
    QString text;
    QString caption;
    unsigned flags = 0;
};

class BoxRecorder {
public:
    // The sink keeps this object's address and adds each box at the end, so the list is in the
    // order of the calls.
    BoxRecorder()
        : sink_([this](const std::string& text, const std::string& caption, unsigned flags) {
              boxes.append({shell::FromCp1251(text), shell::FromCp1251(caption), flags});
          })
    {}

    QList<RecordedBox> boxes;

private:
    // Declared after boxes, so it is destroyed first, while the list it writes to still exists.
    shell::ScopedMessageBoxSink sink_;
};
