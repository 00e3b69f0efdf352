#pragma once

#include <QLabel>

namespace zv {

// Label of the filter panels; shows the validation state of its control.
class TvqcLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QString TagString;
};

} // namespace zv
