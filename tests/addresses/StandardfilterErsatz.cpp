// TEST DOUBLE of the standard filter page (TAdressStandardfilter), for the
// tests and the benchmark of the address window until the real page is
// merged. It sets no criteria: the standard filter stays empty. Not part of
// the library or the program.

#include "addresses/AdressStandardfilter.h"

#include "addresses/AdressFilter.h"

namespace zv {

TAdressStandardfilter::TAdressStandardfilter(QWidget* parent)
    : QWidget(parent)
{
}

TAdressStandardfilter::~TAdressStandardfilter() = default;

void TAdressStandardfilter::oeffnen(db::Connection*, db::Transaction*, const QStringList&) {}

void TAdressStandardfilter::kriterienFuellen(AdressFilterKriterien&) const {}

void TAdressStandardfilter::leeren() {}

void TAdressStandardfilter::suchnameAktivieren() {}

} // namespace zv
