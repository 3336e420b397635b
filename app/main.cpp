#include "ui/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    new TForm1;
    Form1->show();
    const int code = QApplication::exec();
    delete Form1;
    return code;
}
