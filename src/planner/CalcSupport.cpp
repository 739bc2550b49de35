#include "planner/CalcSupport.h"

#include "base/LanguageFile.h"
#include "ui/Inspector.h"

#include <QApplication>

namespace korvalt::calc {

QString defaultText(const char *key)
{
    static const QHash<QByteArray, QString> texts{
        {"txt001", QStringLiteral("Сгруппировать шахты")},
        {"txt002", QStringLiteral("Разгруппировать шахты")},
        {"txt003", QStringLiteral("Удалить 1x")},
        {"txt004", QStringLiteral("Удалить")},
        {"txt005", QStringLiteral("Удалить весь комплекс")},
        {"txt006", QStringLiteral("Сохранить комплекс")},
        {"txt007", QStringLiteral("Переименовать комплекс")},
        {"txt008", QStringLiteral("Сохранение")},
        {"txt009", QStringLiteral("Введите название комплекса:")},
        {"txt010", QStringLiteral("Такое название уже есть!")},
        {"txt011", QStringLiteral("Внимание!")},
        {"txt012", QStringLiteral("Конечные продукты")},
        {"txt013", QStringLiteral("Производст.(шт/час)")},
        {"txt014", QStringLiteral("Доходы(кр/час)")},
        {"txt015", QStringLiteral("Промежуточные продукты")},
        {"txt016", QStringLiteral("Поторебл.(шт/час)")},
        {"txt017", QStringLiteral("Расходы(кр/час)")},
        {"txt018", QStringLiteral("Ресурсы комплекса")},
        {"txt019", QStringLiteral("Прибыльность комплекса")},
        {"txt020", QStringLiteral("кр/час")},
        {"txt021", QStringLiteral("Доходы:")},
        {"txt022", QStringLiteral("Расходы:")},
        {"txt023", QStringLiteral("Прибыль:")},
        {"txt024", QStringLiteral("Убыточно")},
        {"txt025", QStringLiteral("Расходы на строительство")},
        {"txt026", QStringLiteral("Стоимость фабрик")},
        {"txt027", QStringLiteral("шт.):")},
        {"txt028", QStringLiteral("кр.")},
        {"txt029", QStringLiteral("Стоимость сб. узлов")},
        {"txt030", QStringLiteral("Общие затраты:")},
        {"txt031", QStringLiteral("Время окупаемости:")},
        {"txt032", QStringLiteral("час.")},
        {"txt033", QStringLiteral("Не окупаемо")},
        {"txt034", QStringLiteral("Цены на конечные продукты")},
        {"txt035", QStringLiteral("Цены на промежуточные продукты")},
        {"txt036", QStringLiteral("Цены на ресурсы")},
        {"txt037", QStringLiteral("Освещенность в секторе")},
        {"txt038", QStringLiteral("Солнца")},
        {"txt039", QStringLiteral("Общие данные по комплексу")},
        {"txt040", QStringLiteral("Всего фабрик в комплексе")},
        {"txt041", QStringLiteral("Фабрики конечных продуктов")},
        {"txt042", QStringLiteral("Фабрики промежуточных продуктов")},
        {"txt043", QStringLiteral("Продукция")},
        {"txt044", QStringLiteral("Вр. цикла")},
        {"txt045", QStringLiteral("Шт./цикл")},
        {"txt046", QStringLiteral("Астероид:")},
        {"txt047", QStringLiteral("группировка")},
        {"txt048", QStringLiteral("Новый комплекс")},
        {"txt049", QStringLiteral("Станция не найдена! Сообщите об этой ошибке разработчику.")},
        {"txt050", QStringLiteral("Ошибка!")},
        {"txt051", QStringLiteral("Действительно удалить все станции")},
        {"txt052", QStringLiteral("Вы действительно хотите удалить весь комплекс?")},
        {"txt053", QStringLiteral("Комплекс не сохранен, данные будут утеряны.")},
        {"txt054", QStringLiteral("Продолжить?")},
        {"txt056", QStringLiteral("Показать отчет")},
        {"txt057", QStringLiteral("Сбросить все цены")},
        {"txt058", QStringLiteral("Игрок")},
        {"txt059", QStringLiteral("Выбрать сектор")},
        {"txt060", QStringLiteral("Сектор")},
        {"txt061", QStringLiteral("Освещенность для сектора не найдена!")},
        {"txt062", QStringLiteral("Сортировать шахты")},
        {"txt063", QStringLiteral("В порядке добавления")},
        {"txt064", QStringLiteral("По содержанию астероида")},
        {"txt065", QStringLiteral("Действительно удалить все выделенные станции?")},
        {"txt066", QStringLiteral("Удалить все выделенные станции")},
        {"txt067", QStringLiteral("Сектора для покупки:")},
        {"txt068", QStringLiteral("Цена:")},
        {"txt069", QStringLiteral("Астероиды:")},
        {"txt070", QStringLiteral("Не удалось записать отчет:")},
    };
    return texts.value(QByteArray(key));
}

ui::Inspector *plannerInspector(QWidget *window, const char *name, int captionWidth)
{
    auto *inspector = new ui::Inspector(window);
    inspector->setObjectName(QLatin1String(name));
    inspector->setCaptionWidth(captionWidth);
    inspector->setCaptionDividerMovable(true);
    return inspector;
}

void Texts::reset(const QString &languageCode)
{
    m_language = languageCode;
    m_read.clear();
}

QString Texts::text(const char *key, const QString &russianDefault) const
{
    const QByteArray name(key);
    const auto known = m_read.constFind(name);
    if (known != m_read.cend())
        return *known;
    const QString read = LanguageFile(m_language).text("frmCalc", key, russianDefault);
    m_read.insert(name, read);
    return read;
}

int Texts::integer(const char *key, int defaultValue) const
{
    return LanguageFile(m_language).integer("frmCalc", key, defaultValue);
}

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace korvalt::calc
