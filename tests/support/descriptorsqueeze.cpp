/*
 * Sets the soft limit just above the highest descriptor found, fills every number below it, then
 * frees the wanted few.
 */
#include "descriptorsqueeze.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

int highestOpenDescriptor()
{
    int highest = 2;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System))
        highest = qMax(highest, name.toInt());
    return highest;
}

} // namespace

DescriptorSqueeze::DescriptorSqueeze(int free)
{
    ::getrlimit(RLIMIT_NOFILE, &m_saved);
    rlimit squeezed = m_saved;
    // The limit is one past the last usable number: with 9 the highest and free = 2 it is 12, so
    // 11 is the last.
    squeezed.rlim_cur = rlim_t(highestOpenDescriptor() + 1 + free);
    ::setrlimit(RLIMIT_NOFILE, &squeezed);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        m_fillers << fd;
    for (int k = 0; k < free && !m_fillers.isEmpty(); ++k)
        ::close(m_fillers.takeLast());
}

DescriptorSqueeze::~DescriptorSqueeze()
{
    for (int fd : m_fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &m_saved);
}
