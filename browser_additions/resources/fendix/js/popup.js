document.getElementById('state').textContent = chrome.i18n.getMessage('blocking_on');
