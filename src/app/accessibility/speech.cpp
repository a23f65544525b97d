#include "speech.h"

#ifdef ORVANE_HAVE_TEXTTOSPEECH
#include <QTextToSpeech>
#endif

namespace orvane {

namespace {

#ifdef ORVANE_HAVE_TEXTTOSPEECH
class SystemSpeech final : public Speech {
public:
    void say(const QString &text) override
    {
        // The engine starts on the first warning, not with the program: most papers never
        // ask for a voice.
        if (!m_engine) {
            if (QTextToSpeech::availableEngines().isEmpty()) return;
            m_engine = std::make_unique<QTextToSpeech>();
        }
        if (m_engine->state() == QTextToSpeech::Error) return;
        m_engine->say(text);
    }

private:
    std::unique_ptr<QTextToSpeech> m_engine;
};
#else
class SystemSpeech final : public Speech {
public:
    void say(const QString &) override {}
};
#endif

} // namespace

std::unique_ptr<Speech> makeSystemSpeech()
{
    return std::make_unique<SystemSpeech>();
}

} // namespace orvane
