/*
 * Holds a delegate's operations as a set indexed by Operation value, which respondsTo tests before
 * optional calls; the values below RequiredCount make up the required set.
 */
#include "JOVWebViewDelegate.h"

JOVWebViewDelegate::Operations JOVWebViewDelegate::operations(std::initializer_list<Operation> list)
{
    Operations set;
    for (Operation operation : list)
        set.set(std::size_t(operation));
    return set;
}

JOVWebViewDelegate::Operations JOVWebViewDelegate::requiredOperations()
{
    Operations set;
    for (int index = 0; index < RequiredCount; ++index)
        set.set(std::size_t(index));
    return set;
}

bool JOVWebViewDelegate::respondsTo(Operation operation) const
{
    return implementedOperations().test(std::size_t(operation));
}
