/*
 * Publishes one operation whose body is empty, so calling it changes nothing.
 */
#include "services/shopScript.h"

#include "platform/core/operations.h"

const kvx::OperationTable* shopScript::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(shopScript, Purchase_10_gold),
    };
    return &table;
}
