#pragma once

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

// Writes `contents` to a file `name` in a fresh folder and answers its path.
inline QString writeTestFile(const QString &name, const QByteArray &contents)
{
    const QString path = TestEnvironment::freshFolder(name) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
    return path;
}
