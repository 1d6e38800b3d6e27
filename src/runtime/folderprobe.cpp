#include "runtime/folderprobe.h"

#include "runtime/filenames.h"

#include <QApplication>

#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace runtime {

namespace {

// Opens the folder, reads its status and its first entries, as reading it does.
void askTheSystem(const QByteArray &folder)
{
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return;
    struct stat status {};
    (void)fstat(dirfd(dir), &status);
    (void)readdir(dir);
    closedir(dir);
}

struct Asking {
    FolderQuestion question = askTheSystem;
    int waitMs = FolderAnswerWaitMs;
};

Asking &asking()
{
    static Asking current;
    return current;
}

// One question on its way: shared by the worker, which answers it, and the window, which waits.
class Question {
public:
    void answer()
    {
        {
            const std::lock_guard lock(mutex_);
            answered_ = true;
        }
        done_.notify_all();
    }
    [[nodiscard]] bool answered()
    {
        const std::lock_guard lock(mutex_);
        return answered_;
    }
    [[nodiscard]] bool waitFor(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, wait, [&] { return answered_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool answered_ = false;
};

// The last question to each volume, on the window's thread only.
std::map<QString, std::shared_ptr<Question>> &questions()
{
    static std::map<QString, std::shared_ptr<Question>> byVolume;
    return byVolume;
}

std::shared_ptr<Question> ask(const QString &folder)
{
    auto question = std::make_shared<Question>();
    std::thread([question, ask = asking().question, bytes = encodeFileName(folder)] {
        ask(bytes);
        question->answer();
    }).detach();
    return question;
}

// A healthy folder answers long before this, and no busy cursor flickers.
constexpr std::chrono::milliseconds UnnoticedWait{50};

} // namespace

bool folderAnswers(const QString &folder, const QString &volume)
{
    std::shared_ptr<Question> &question = questions()[volume];
    if (!question || question->answered()) {
        try {
            question = ask(folder);
        } catch (const std::system_error &) {
            // No thread to ask with: the folder is read as it always was.
            question.reset();
            return true;
        }
    }
    const std::chrono::milliseconds wait{asking().waitMs};
    if (question->waitFor(std::min(wait, UnnoticedWait)))
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool answered = question->waitFor(wait - std::min(wait, UnnoticedWait));
    QApplication::restoreOverrideCursor();
    return answered;
}

void setFolderQuestion(FolderQuestion question, int waitMs)
{
    asking() = {std::move(question), waitMs};
    questions().clear();
}

void resetFolderQuestion()
{
    setFolderQuestion(askTheSystem, FolderAnswerWaitMs);
}

} // namespace runtime
