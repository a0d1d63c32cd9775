#include "childprocess.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int ExitStatusOfChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = kChildBroke;
        try {
            status = body();
        } catch (...) {
        }
        // No exit handlers: they belong to the test program that forked us.
        ::_exit(status);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return kChildBroke;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
