#pragma once

#include "addresses/Fenstergitter.h"
#include "components/Grossschrift.h"

#include <QValidator>

namespace zv {

// Upper case as the user types; "ß" stays, it has no upper-case letter of its own.
class GrossValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = grossSchreiben(input);
        return Acceptable;
    }
};

} // namespace zv
