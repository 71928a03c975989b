/*
 * Maps a column to a FieldType, either from its declared type by substring tests or from a value's
 * storage class.
 */
#include "data/fieldtype.h"

#include <QByteArray>

#include <sqlite3.h>

FieldType fieldTypeFromDeclaredType(QByteArrayView declaredType)
{
    const QByteArray t = declaredType.toByteArray().toUpper();
    // INT is tested first, so a declared type holding both INT and CHAR gives an integer.
    if (t.contains("INT"))
        return FieldType::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return FieldType::Text;
    if (t.contains("BLOB"))
        return FieldType::Blob;
    return FieldType::Float;
}

FieldType fieldTypeFromStorageClass(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return FieldType::Integer;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}
