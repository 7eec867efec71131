#pragma once

#include "TestEnvironment.h"

#include <gtest/gtest.h>

// Writes `contents` to a file `name` in a fresh folder and answers its path.
inline QString writeTestFile(const QString &name, const QByteArray &contents)
{
    const QString path = TestEnvironment::freshFolder(name) + QLatin1Char('/') + name;
    EXPECT_TRUE(TestEnvironment::writeFile(path, contents)) << path.toStdString();
    return path;
}
