// INotify: a receiver of the program's timer notifications, told (receiver id, value) of each one that
// arrives; every receiver acts only on its own id.
#pragma once

class INotify {
public:
    virtual ~INotify() = default;
    virtual void Notify(int receiverId, int value) = 0;
};
