#include <QGuiApplication>

#include <gtest/gtest.h>

// GoogleTest with a Qt application object, so futures, live queries and images work.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
