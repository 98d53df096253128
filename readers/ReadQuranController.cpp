#include "readers/ReadQuranController.h"

ReadQuranController::ReadQuranController(QWidget *parent) : platform::ViewController(parent) {}

ReadQuranController::~ReadQuranController() = default;
