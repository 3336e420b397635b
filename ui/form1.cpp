#include "ui/form1.h"

#include "app/windowfont.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : shell::TForm(parent)
{
    Form1 = this;
    setWindowTitle(QStringLiteral("Электронный паспорт работы "));
    setFont(shell::WindowFont(11));
    setDesignedBounds(249, 15, 721, 734, QSize(713, 707));
}
