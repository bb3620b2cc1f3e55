#pragma once
class CLogStore;

// What the list needs of the window that owns it: the store its rows are read from.
class IListOwner {
public:
    virtual const CLogStore& GetLogStore() const = 0;

protected:
    ~IListOwner() = default;
};
