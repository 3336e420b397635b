// TForm1: the main window with the passport form.
#pragma once

#include "app/form.h"

class TForm1 : public shell::TForm {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
};

// The program's one form. It is set as soon as construction begins, so that code running while
// the controls are built already reaches the form through it.
extern TForm1* Form1;
