#pragma once

// Internal: access to the Firebird client's object-oriented interface.
// Only the data layer's own sources include this header.

#include "database/DatabaseError.h"

#include <firebird/Interface.h>

#include <QString>

namespace zv::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status wrapper that throws Firebird::FbException and frees itself.
class Status
{
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Turns an engine status into the layer's exception.
DatabaseError toError(const Firebird::IStatus* status, const QString& sql = {});

// Text from the engine: UTF-8 on our connections, Latin-1 where it is not valid UTF-8.
QString decodeText(const char* data, int length);

} // namespace zv::db::fb

// Runs a block of Firebird calls and turns an engine failure into DatabaseError.
#define ZV_FB_TRY try {
#define ZV_FB_CATCH(sqlText) } catch (const Firebird::FbException& fbError) { \
        throw ::zv::db::fb::toError(fbError.getStatus(), (sqlText)); }
