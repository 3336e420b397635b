#include "app/form.h"

namespace shell {

TForm::TForm(QWidget* parent) : QScrollArea(parent), client_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Button);
    client_->setBackgroundRole(QPalette::Button);
    client_->setAutoFillBackground(true);
    setWidget(client_);
}

void TForm::setDesignedBounds(int left, int top, int width, int height, QSize clientSize)
{
    client_->setMinimumSize(clientSize);
    move(left, top);
    resize(width, height);
}

} // namespace shell
