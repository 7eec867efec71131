#pragma once

// A read-write property of an engine record: the getter carries the
// property's public name, the stored field gets a trailing underscore.
#define JOV_PROPERTY(Type, Name, Setter)                 \
public:                                                  \
    const Type &Name() const { return Name##_; }         \
    void Setter(const Type &value) { Name##_ = value; }  \
                                                         \
private:                                                 \
    Type Name##_{};
