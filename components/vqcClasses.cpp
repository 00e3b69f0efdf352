/*
 * Resets a validation outcome to valid and empty, and adds message lines to it.
 */
#include "components/vqcClasses.h"

namespace zv {

void TvqValidateResult::Clear()
{
    Message.clear();
    Int1 = 0;
    Int2 = 0;
    Valid = true;
}

void TvqValidateResult::AddMessage(const QString& Text)
{
    // The line break goes in front, so the first message starts with one as well.
    Message += QStringLiteral("\r\n") + Text;
}

} // namespace zv
