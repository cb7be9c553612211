#include "feedback_link.h"

#include "platform/system_url_opener.h"
#include "services/feedback_mail.h"

namespace {
std::shared_ptr<UrlOpener> chosenOpener;
}

FeedbackLink::FeedbackLink(QObject *parent)
    : QObject(parent),
      m_opener(chosenOpener ? chosenOpener : std::make_shared<SystemUrlOpener>())
{
}

QString FeedbackLink::url() const
{
    return FeedbackMail::link(FeedbackMail::address()).toString(QUrl::FullyEncoded);
}

void FeedbackLink::open()
{
    const QUrl link = FeedbackMail::link(FeedbackMail::address());
    const std::shared_ptr<UrlOpener> opener = m_opener;
    opener->canOpen(link).then(this, [this, opener, link](bool canOpen) {
        emit finished(canOpen && opener->open(link));
    });
}

void FeedbackLink::useOpener(std::shared_ptr<UrlOpener> opener)
{
    chosenOpener = std::move(opener);
}
