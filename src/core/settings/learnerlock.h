#pragma once

#include <QString>

// Who holds a learner, as the holder wrote it into the lock file.
struct LockHolder
{
    QString host;
    QString account; // the holder's login name
    qint64 pid = 0;

    bool IsKnown() const { return pid > 0; }
};

// One copy of the program per learner: an exclusive lock (flock) on a file in
// the learner's own folder, held from sign-in until the copy ends. The system
// lets it go when the holder dies, so a crashed copy never blocks anyone,
// and it works between logins, displays and machines that share the folder.
// The holder writes who it is into the file, for the message of a copy that
// is refused.
class LearnerLock final
{
public:
    enum Result
    {
        Taken,
        Held,   // by another copy: Holder() says who
        Failed, // the file cannot be made or locked: Error() says why
    };

    LearnerLock() = default;
    ~LearnerLock();
    LearnerLock(LearnerLock&& other) noexcept;
    LearnerLock& operator=(LearnerLock&& other) noexcept;
    LearnerLock(const LearnerLock&) = delete;
    LearnerLock& operator=(const LearnerLock&) = delete;

    // Takes the lock on path without waiting (a lock held already is let go
    // first). A file removed or replaced while it was being taken is taken
    // anew, so two copies never hold two files of one name.
    Result Take(const QString& path);
    bool IsHeld() const { return fd >= 0; }
    QString Path() const { return path; }
    // Lets the lock go; the file stays for the next holder.
    void Release();

    LockHolder Holder() const { return holder; }
    int Error() const { return error; }

    // This process, as it writes itself into the file.
    static LockHolder Self();

private:
    int fd = -1;
    QString path;
    LockHolder holder;
    int error = 0;
};
