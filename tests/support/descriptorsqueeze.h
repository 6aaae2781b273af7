#pragma once

#include <QList>

#include <sys/resource.h>

// Lowers the descriptor limit so that only `free` more descriptors can be
// opened (every gap below the limit is filled), and puts everything back
// when it goes. For tests of what happens when descriptors run out.
class DescriptorSqueeze
{
public:
    explicit DescriptorSqueeze(int free);
    ~DescriptorSqueeze();
    DescriptorSqueeze(const DescriptorSqueeze &) = delete;
    DescriptorSqueeze &operator=(const DescriptorSqueeze &) = delete;

private:
    rlimit m_saved{};
    QList<int> m_fillers;
};
