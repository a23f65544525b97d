#pragma once

#include <QString>

#include <memory>

namespace orvane {

// Says short texts aloud (the exam's time warnings). Tests put a recorder in its place.
class Speech {
public:
    virtual ~Speech() = default;
    virtual void say(const QString &text) = 0;
};

// The system voice through Qt's text-to-speech. Silent where the program was built without
// it or the computer has no speech engine; the exam then only shows its warnings.
std::unique_ptr<Speech> makeSystemSpeech();

} // namespace orvane
