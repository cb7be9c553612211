#include "library_generator.h"

#include <QRandomGenerator>
#include <QStringList>

namespace LibraryGenerator {

namespace {

const QStringList englishWords = {
    "summarise", "the", "following", "notes", "for", "a", "weekly", "report", "draft", "an",
    "email", "to", "customer", "explain", "this", "code", "review", "pull", "request", "and",
    "list", "risks", "translate", "into", "plain", "English", "write", "unit", "tests",
    "outline", "blog", "post", "about", "product", "launch", "meeting", "agenda", "improve",
    "clarity", "tone", "of", "paragraph", "generate", "ideas", "marketing", "campaign",
    "refactor", "function", "SQL", "query", "performance", "bug", "reproduce", "steps",
    "user", "story", "acceptance", "criteria", "API", "design", "document", "release",
};

const QStringList chineseWords = {
    "请", "总结", "以下", "会议", "记录", "并", "列出", "要点", "撰写", "一封", "邮件", "给",
    "客户", "解释", "这段", "代码", "的", "作用", "翻译", "成", "英文", "优化", "文章", "语气",
    "生成", "营销", "方案", "产品", "发布", "计划", "周报", "需求", "文档", "测试", "用例",
};

const QStringList tagPool = {
    "work", "writing", "Work", "code", "review", "email", "marketing", "translation", "AI",
    "ai", "research", "summary", "meeting", "product", "sql", "python", "C++", "design",
    "工作", "写作", "翻译", "代码", "会议", "产品", "营销", "学习", "personal", "ideas",
    "blog", "docs", "testing", "planning", "support", "sales", "legal", "finance",
};

const QStringList placeholders = {
    "{audience}", "{notes}", "{language}", "{topic}", "{code}", "{name}", "{tone}", "{目标}",
};

QString sentence(QRandomGenerator &random, bool chinese, int words)
{
    const QStringList &pool = chinese ? chineseWords : englishWords;
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0 && !chinese)
            text += QLatin1Char(' ');
        text += pool.at(random.bounded(int(pool.size())));
    }
    if (!text.isEmpty() && !chinese)
        text[0] = text[0].toUpper();
    return text + (chinese ? QStringLiteral("。") : QStringLiteral("."));
}

} // namespace

QList<Prompt> generate(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<Prompt> prompts;
    prompts.reserve(count);
    const qint64 start = 1'735'689'600'000'000; // 2025-01-01 in microseconds
    const qint64 span = 2LL * 365 * 24 * 3600 * 1'000'000;
    for (int i = 0; i < count; ++i) {
        const bool chinese = random.bounded(100) < 30;
        QString content;
        const int sentences = 1 + random.bounded(12);
        for (int s = 0; s < sentences; ++s) {
            if (s > 0)
                content += random.bounded(4) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
            content += sentence(random, chinese, 4 + random.bounded(14));
            if (random.bounded(100) < 12)
                content += QLatin1Char(' ') + placeholders.at(random.bounded(int(placeholders.size())));
        }
        QStringList tags;
        const int tagCount = random.bounded(5);
        for (int t = 0; t < tagCount; ++t) {
            const QString tag = tagPool.at(random.bounded(int(tagPool.size())));
            if (!tags.contains(tag))
                tags.append(tag);
        }
        const qint64 created = start + qint64(random.generateDouble() * double(span));
        std::optional<Timestamp> updated;
        if (random.bounded(2))
            updated = Timestamp(created + qint64(random.bounded(30 * 24 * 3600)) * 1'000'000
                                    + random.bounded(1'000'000),
                                random.bounded(10) == 0);
        Prompt::Changes changes{
            .id = QStringLiteral("%1-%2").arg(seed, 8, 16, QLatin1Char('0')).arg(i, 12, 10,
                                                                                QLatin1Char('0')),
            .title = sentence(random, chinese, 2 + random.bounded(5)).chopped(1),
            .content = content,
            .tags = tags,
            .createdAt = Timestamp(created, false),
            .updatedAt = std::nullopt,
            .favorite = random.bounded(100) < 15,
        };
        if (updated)
            changes.updatedAt = updated;
        prompts.append(Prompt().copyWith(changes));
    }
    return prompts;
}

} // namespace LibraryGenerator
