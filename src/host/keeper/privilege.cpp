#include "host/keeper/privilege.h"

#include <unistd.h>

bool holdsPrivilegedGroup() {
    gid_t real = 0, effective = 0, saved = 0;
    // Ids that cannot be read count as privileged: the caller then tries to give them up.
    return getresgid(&real, &effective, &saved) != 0 || real != effective || real != saved;
}

// No later setegid can bring the privileged group back. The superuser could, whatever the ids
// say, but then the group gives it nothing it does not already have.
bool dropGroupForGood() {
    gid_t real = 0, effective = 0, saved = 0;
    if (getresgid(&real, &effective, &saved) != 0) {
        return false;
    }
    const gid_t privileged = effective != real ? effective : saved;
    if (setresgid(real, real, real) != 0) {
        return false;
    }
    if (getresgid(&real, &effective, &saved) != 0 || effective != real || saved != real) {
        return false;
    }
    return getuid() == 0 || geteuid() == 0 || privileged == real || setegid(privileged) != 0;
}
